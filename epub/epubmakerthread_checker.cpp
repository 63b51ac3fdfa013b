// The outside checkers: epubcheck, KindleGen, and their logs in the working
// folder.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// How long an outside checker may run: generous, for epubcheck takes
// minutes over a large book, but a checker that never returns must not hold
// a run (and a script waiting on it) for ever. TAVU_CHECKER_TIME_LIMIT, in
// seconds, shortens it for the tests.
const int kCheckerTimeLimitSeconds = 30 * 60;

int checkerTimeLimitSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TAVU_CHECKER_TIME_LIMIT", &ok);
    return ok && seconds > 0 && seconds <= kCheckerTimeLimitSeconds ? seconds : kCheckerTimeLimitSeconds;
}

}

bool EpubMakerThread::waitForChecker(QProcess& process, const QString& program, const QString& path,
                                     QString& timed_out)
{
    const int seconds = checkerTimeLimitSeconds();
    if (process.waitForFinished(seconds * 1000))
        return true;
    if (process.state() == QProcess::NotRunning)
        return false;
    process.kill();
    process.waitForFinished(-1);
    timed_out = tr("%1 gave no answer within %2 seconds and was stopped. : %3")
                    .arg(program)
                    .arg(seconds)
                    .arg(QDir::toNativeSeparators(path));
    emit makeReportMessageOccurred(Document::ReportLevel::Error, timed_out);
    return false;
}

// ---- epubcheck ----

bool EpubMakerThread::checkEpubFormat(const QString& output_file, QString& message, const QString& shown_as)
{
    if (!QFileInfo(epub_checker_path).isFile()) {
        // A check the user asked for and did not get is worth a word.
        if (!epub_checker_path.isEmpty())
            emit makeReportMessageOccurred(Document::ReportLevel::Warning,
                                           tr("epubcheck is not found; the book was not checked. : %1")
                                               .arg(QDir::toNativeSeparators(epub_checker_path)));
        emit makeReportMessageOccurred(Document::ReportLevel::Normal, tr("Skip check"));
        return true;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("java"),
                  {QStringLiteral("-Xss1024k"), QStringLiteral("-jar"), epub_checker_path, output_file,
                   QStringLiteral("--version")},
                  QIODevice::ReadWrite);
    QString timed_out;
    const bool finished = waitForChecker(process, QStringLiteral("epubcheck"), epub_checker_path, timed_out);

    bool result = false;
    QString log;
    if (!timed_out.isEmpty()) {
        log = timed_out;
        message = timed_out;
    } else if (!finished) {
        log = QStringLiteral("epub check process error: %1").arg(process.errorString());
        emit makeReportMessageOccurred(Document::ReportLevel::Error, log);
    } else {
        log = QStringLiteral("epub check %1(%2)").arg(process.exitCode()).arg(int(process.exitStatus()));
        const QString output = QString::fromLocal8Bit(process.readAll());
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The summary proves the checker itself ran to its end. Its words follow
        // the system language ("メッセージ: 0 件の致命的エラー / ..."), so only its
        // shape is matched: a label, then four or five counts split by " / ".
        static const QRegularExpression summary(
            QStringLiteral("^[^/:]+:\\s*\\d+[^/]*(?: / \\d+[^/]*){3,4}$"));
        bool summary_seen = false;
        int error_count = 0;
        for (QString line : lines) {
            if (!shown_as.isEmpty())
                line.replace(output_file, shown_as);
            const QString trimmed = line.trimmed();
            Document::ReportLevel level = Document::ReportLevel::Normal;
            if (trimmed.startsWith(QLatin1String("FATAL")))
                level = Document::ReportLevel::Fatal;
            else if (trimmed.startsWith(QLatin1String("ERROR")))
                level = Document::ReportLevel::Error;
            if (line.contains(QLatin1String("RSC-007")))
                message = tr("Contains invalid reference in content file(s).");
            if (!trimmed.isEmpty())
                emit makeReportMessageOccurred(level, line);
            log += line + QLatin1Char('\n');
            if (level != Document::ReportLevel::Normal)
                ++error_count;
            if (summary.match(trimmed).hasMatch())
                summary_seen = true;
        }
        result = error_count == 0;
        if (!summary_seen) {
            const QString text = tr("The checker finished without its summary; the book was not checked.");
            emit makeReportMessageOccurred(Document::ReportLevel::Error, text);
            log += text + QLatin1Char('\n');
            if (message.isEmpty())
                message = text;
            result = false;
        }
    }
    writeLogFile(getTempFolder() + QStringLiteral("/epub_format_check.txt"), log);
    return result;
}

// ---- KindleGen ----

bool EpubMakerThread::convertMobi(const QString& output_file, QString& message)
{
    if (!make_setting.is_gen_kindle_file)
        return true;
    if (kindle_gen_path.isEmpty()) {
        emit makeReportMessageOccurred(Document::ReportLevel::Warning,
                                       tr("No KindleGen program is set; no Kindle file was made."));
        return true;
    }
    if (!QFileInfo(kindle_gen_path).isFile()) {
        emit makeReportMessageOccurred(Document::ReportLevel::Warning,
                                       tr("KindleGen is not found; no Kindle file was made. : %1")
                                           .arg(QDir::toNativeSeparators(kindle_gen_path)));
        return true;
    }

    const QString locale = QLocale::system().name() == QLatin1String("ja_JP") ? QStringLiteral("ja")
                                                                             : QStringLiteral("en");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(kindle_gen_path, {output_file, QStringLiteral("-locale"), locale});
    QString timed_out;
    const bool finished = waitForChecker(process, QStringLiteral("KindleGen"), kindle_gen_path, timed_out);

    bool result = false;
    QString log;
    if (!timed_out.isEmpty()) {
        log = timed_out;
        message = timed_out;
    } else if (!finished) {
        log = QStringLiteral("convert kindle format process error: %1").arg(process.errorString());
        emit makeReportMessageOccurred(Document::ReportLevel::Error, log);
        message = log;
    } else {
        log = QStringLiteral("mobi convert %1").arg(process.exitCode()) + QStringLiteral("\r\n");
        const QString output = QString::fromUtf8(process.readAll());
        // Windows builds end lines with CR CR LF, others with LF alone.
        static const QRegularExpression line_end(QStringLiteral("[\r\n]+"));
        const QStringList lines = output.split(line_end, Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            Document::ReportLevel level = Document::ReportLevel::Normal;
            const QStringList pieces = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
            if (pieces.size() >= 3) {
                const QString code = pieces.at(1).trimmed();
                if (code == QLatin1String("E34002") || code == QLatin1String("W14016")) {
                    message = tr("Cover page is required.");
                    level = Document::ReportLevel::Error;
                } else if (code.startsWith(QLatin1Char('E'))) {
                    message = pieces.at(2).trimmed();
                    level = Document::ReportLevel::Error;
                }
            }
            if (!line.trimmed().isEmpty())
                emit makeReportMessageOccurred(level, line);
            log += line + QStringLiteral("\r\n");
        }
        result = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (result)
            message.clear();
    }
    writeLogFile(getTempFolder() + QStringLiteral("/mobi_convert.txt"), log);
    return result;
}

void EpubMakerThread::writeLogFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << text;
    out.flush();
    file.close();
}
