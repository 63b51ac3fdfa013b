#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <quazip.h>
#include <quazipfile.h>

namespace TestSupport {

QString binDir() { return QStringLiteral(TAVU_BIN_DIR); }
QString cliPath() { return binDir() + QStringLiteral("/tavu-cli"); }
QString dataDir() { return QStringLiteral(TAVU_TEST_DATA); }
QString sourceDir() { return QStringLiteral(TAVU_SOURCE_DIR); }

bool writePdf(const QString& path, const QList<QSizeF>& pages, const QColor& fill)
{
    if (pages.isEmpty())
        return false;
    QPdfWriter writer(path);
    writer.setResolution(72);
    auto pageSize = [](const QSizeF& size) {
        return QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    };
    writer.setPageSize(pageSize(pages.first()));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(pageSize(pages.at(i)));
            writer.newPage();
        }
        if (fill.isValid())
            painter.fillRect(QRectF(QPointF(0, 0), pages.at(i)), fill);
    }
    return painter.end();
}

QStringList ProcessResult::errLines() const
{
    QString text = err;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

ProcessResult runCli(const QStringList& args, const QStringList& extraEnv, const QString& workingDir)
{
    ProcessResult result;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& pair : extraEnv) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0)
            env.insert(pair.left(eq), pair.mid(eq + 1));
        else
            env.remove(pair);
    }
    process.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(cliPath(), args);
    if (!process.waitForStarted(30000))
        return result;
    result.started = true;
    process.waitForFinished(300000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString canonical(const QDomNode& node)
{
    if (node.isText())
        return node.nodeValue().toHtmlEscaped();
    if (!node.isElement())
        return QString();
    const QDomElement element = node.toElement();
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attr = map.item(i).toAttr();
        attributes << QStringLiteral(" %1=\"%2\"").arg(attr.name(), attr.value().toHtmlEscaped());
    }
    attributes.sort();
    const QString children = canonicalChildren(element);
    const QString head = element.tagName() + attributes.join(QString());
    if (children.isEmpty())
        return QStringLiteral("<%1/>").arg(head);
    return QStringLiteral("<%1>%2</%3>").arg(head, children, element.tagName());
}

QString canonicalChildren(const QDomNode& node)
{
    QString out;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        out += canonical(child);
    return out;
}

QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            files.insert(name + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile file(path);
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

QHash<QString, QByteArray> readBook(const QString& epubPath)
{
    QHash<QString, QByteArray> files;
    QuaZip zip(epubPath);
    if (!zip.open(QuaZip::mdUnzip))
        return files;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly))
            files.insert(zip.getCurrentFileName(), file.readAll());
    }
    return files;
}

QString epubcheckJar()
{
    const QString configured = QStringLiteral(TAVU_EPUBCHECK_JAR);
    if (!configured.isEmpty() && QFileInfo::exists(configured))
        return configured;
    return QStringLiteral("/usr/share/java/epubcheck.jar");
}

EpubcheckResult runEpubcheck(const QString& epubPath)
{
    EpubcheckResult result;
    QProcess process;
    // A short run: the quick compiler alone and the serial collector cost a
    // third of the CPU time of the defaults, with the same checks.
    process.start(QStringLiteral("java"), {QStringLiteral("-XX:TieredStopAtLevel=1"), QStringLiteral("-XX:+UseSerialGC"),
                                           QStringLiteral("-jar"), epubcheckJar(), epubPath});
    if (!process.waitForStarted(30000)) {
        result.output = QStringLiteral("java could not be started");
        return result;
    }
    process.waitForFinished(300000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput())
        + QString::fromUtf8(process.readAllStandardError());
    static const QRegularExpression summary(
        QStringLiteral("Messages:\\s*(\\d+) fatals? / (\\d+) errors? / (\\d+) warnings?"));
    const QRegularExpressionMatch m = summary.match(result.output);
    if (m.hasMatch()) {
        result.ran = true;
        result.fatals = m.captured(1).toInt();
        result.errors = m.captured(2).toInt();
        result.warnings = m.captured(3).toInt();
    } else if (result.exitCode == 0 && result.output.contains(QStringLiteral("No errors or warnings detected"))) {
        result.ran = true;
        result.fatals = result.errors = result.warnings = 0;
    }
    return result;
}

}
