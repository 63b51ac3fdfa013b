/*
 * Finds the maintenance tool in the installation folder, checks that its real path lies inside
 * that folder, and starts it as a child QProcess with --checkupdates or detached with --updater.
 * The child's started, finished and error signals drive the state property. On a clean exit its
 * output is searched for an <updates> block, which parseUpdateXml turns into rows of update_model;
 * a refused start sets unavailableMessage instead.
 */
#include "maintenancetool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardItem>

#include "models/maintenanceupdatemodel.h"
#include "platform/qdomdocumentcompat.h"

namespace {

// On macOS applicationDirPath is X/Tavu.app/Contents/MacOS, and three steps up give X.
QString defaultInstallFolder()
{
#if defined(Q_OS_MACOS)
    // Tavu.app/Contents/MacOS: the bundle's folder holds the tool's bundle too.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../../.."));
#else
    return QCoreApplication::applicationDirPath();
#endif
}

}

MaintenanceTool::MaintenanceTool(QObject* parent)
    : QObject(parent)
    , update_model(new MaintenanceUpdateModel(this))
    , install_folder(defaultInstallFolder())
{
    connect(&process, &QProcess::started, this, &MaintenanceTool::processStarted);
    connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
            this, &MaintenanceTool::processFinished);
    connect(&process, &QProcess::errorOccurred, this, &MaintenanceTool::processError);
}

MaintenanceTool::~MaintenanceTool()
{
    // A check still running is not waited for: the tool is killed.
    process.disconnect(this);
}

MaintenanceTool::ProcessState MaintenanceTool::state() const
{
    return m_state;
}

bool MaintenanceTool::hasUpdate() const
{
    return has_update;
}

QStandardItemModel* MaintenanceTool::updateModel() const
{
    return update_model;
}

QString MaintenanceTool::unavailableMessage() const
{
    return unavailable_message;
}

QString MaintenanceTool::installFolder() const
{
    return install_folder;
}

void MaintenanceTool::setInstallFolder(const QString& folder)
{
    install_folder = folder;
}

QString MaintenanceTool::toolPath() const
{
#if defined(Q_OS_MACOS)
    const QString tool = QStringLiteral("maintenancetool.app/Contents/MacOS/maintenancetool");
#elif defined(Q_OS_WIN)
    const QString tool = QStringLiteral("maintenancetool.exe");
#else
    const QString tool = QStringLiteral("maintenancetool");
#endif
    // A folder /opt/app on Linux gives /opt/app/maintenancetool; absoluteFilePath resolves a
    // relative folder but follows no links.
    return QFileInfo(QStringLiteral("%1/%2").arg(install_folder, tool)).absoluteFilePath();
}

QString MaintenanceTool::trustedToolPath() const
{
    // Links are followed first, so that the file judged is the file started.
    const QString tool = QFileInfo(toolPath()).canonicalFilePath();
    const QString folder = QFileInfo(install_folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing tool or folder
    // refuses the start.
    if (tool.isEmpty() || folder.isEmpty())
        return QString();
    // The slash keeps a sibling such as /opt/app2/maintenancetool from passing for the folder
    // /opt/app.
    if (!tool.startsWith(folder + QLatin1Char('/')))
        return QString();
    const QFileInfo info(tool);
    if (!info.isFile() || !info.isExecutable())
        return QString();
    // A tool any user may write to is refused, as is one that is not an executable regular file.
    if (info.permissions() & QFileDevice::WriteOther)
        return QString();
    return tool;
}

void MaintenanceTool::checkUpdate()
{
    startMaintenanceTool(CheckUpdate);
}

void MaintenanceTool::startMaintenanceTool()
{
    startMaintenanceTool(Updater);
}

void MaintenanceTool::startMaintenanceTool(StartMode mode)
{
    if (mode == CheckUpdate) {
        // Only a check is held back by a running check; a check also clears the previous result
        // and rows.
        if (process.state() != QProcess::NotRunning)
            return;  // a check is under way
        setHasUpdate(false);
        update_model->removeRows(0, update_model->rowCount());
    }

    const QString tool = trustedToolPath();
    if (tool.isEmpty()) {
        // The message is set in either mode, but only a check reports the refusal through state.
        setUnavailableMessage(tr("Updates are not available here. This installation is updated by the package manager that installed it."));
        if (mode == CheckUpdate)
            setState(NotRunningError);
        return;
    }
    setUnavailableMessage(QString());

    if (mode == Updater) {
        // Detached, the updater runs on its own and none of this object's state follows it.
        QProcess::startDetached(tool, { QStringLiteral("--updater") });
        return;
    }
    process.start(tool, { QStringLiteral("--checkupdates") }, QIODevice::ReadWrite);
}

void MaintenanceTool::setHasUpdate(bool hasUpdate)
{
    if (has_update == hasUpdate)
        return;
    has_update = hasUpdate;
    emit hasUpdateChanged(has_update);
}

void MaintenanceTool::processStarted()
{
    setState(Running);
}

void MaintenanceTool::processError(QProcess::ProcessError error)
{
    Q_UNUSED(error)
    setState(NotRunningError);
}

void MaintenanceTool::processFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    Q_UNUSED(exitStatus)
    if (exitCode == 1) {
        process.readAllStandardError();
    } else if (exitCode == 0) {
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        QString list;
        bool collecting = false;
        // Lines from one starting with <updates> to one ending with </updates> are joined without
        // line breaks; the rest of the output is ignored.
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("<updates>"))) {
                list += line;
                collecting = true;
            } else if (line.endsWith(QLatin1String("</updates>"))) {
                list += line;
                break;
            } else if (collecting) {
                list += line;
            }
        }
        // hasUpdate follows whether such a block was found.
        if (!list.isEmpty()) {
            parseUpdateXml(list);
            setHasUpdate(true);
        }
    }
    setState(NotRunning);
}

void MaintenanceTool::parseUpdateXml(const QString& text)
{
    QDomDocumentCompat document;
    // Text that is not well-formed XML leaves the model unchanged; namespaces are not processed.
    if (!document.setContent(text.toUtf8(), false))
        return;
    const QDomElement root = document.documentElement();
    // One row per update child of the root; a missing attribute gives an empty text, and the model
    // owns each item.
    for (QDomElement update = root.firstChildElement(QStringLiteral("update")); !update.isNull();
         update = update.nextSiblingElement(QStringLiteral("update"))) {
        auto* item = new QStandardItem();
        item->setData(update.attribute(QStringLiteral("name")), MaintenanceUpdateModel::NameRole);
        item->setData(update.attribute(QStringLiteral("version")), MaintenanceUpdateModel::VersionRole);
        item->setData(update.attribute(QStringLiteral("size")), MaintenanceUpdateModel::SizeRole);
        update_model->appendRow(item);
    }
}

void MaintenanceTool::setState(ProcessState state)
{
    // Sent also when the state stays: the interface answers every end of a check.
    m_state = state;
    emit stateChanged(m_state);
}

void MaintenanceTool::setUnavailableMessage(const QString& message)
{
    if (unavailable_message == message)
        return;
    unavailable_message = message;
    emit unavailableMessageChanged(unavailable_message);
}
