// The outside checkers: epubcheck, KindleGen, and their logs in the working
// folder.
#include "epub/epubmakerthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// A checker's output is shown from its start and from its end. The lines
// between are read (an error among them still fails the check) but not
// shown: a checker may print hundreds of megabytes.
const int kShownHeadLines = 2000;
const int kShownTailLines = 20;

// Error and Fatal both count as errors, both for the left-out count and for the epubcheck error
// count.
bool isError(Document::ReportLevel level)
{
    return level == Document::ReportLevel::Error || level == Document::ReportLevel::Fatal;
}

}

// Sends every output line through call.read_line, which sets its level, may rewrite its text and
// may fill message. It returns false only when the checker timed out or never started. Any other
// end returns true whatever the exit code, so the caller must judge that.
bool EpubMakerThread::runChecker(CheckerRun& checker, const CheckerCall& call, QString& log, QString& message)
{
    struct Line {
        Document::ReportLevel level;
        QString text;
    };
    // Blank lines are not reported but still go to the log, each ended with the call's own line
    // end.
    auto show = [&](const Line& line) {
        if (!line.text.trimmed().isEmpty())
            report(line.level, line.text);
        log += line.text + call.line_end;
    };
    int shown = 0;
    QList<Line> tail;
    qint64 left_out = 0;
    qint64 left_out_errors = 0;
    // read_line runs for every line, the unshown ones too, so the caller's counters and message
    // see the whole output.
    const CheckerRun::Outcome outcome = checker.run(call.program, call.arguments, [&](const QByteArray& bytes) {
        Line line{Document::ReportLevel::Normal, call.utf8 ? QString::fromUtf8(bytes) : QString::fromLocal8Bit(bytes)};
        line.level = call.read_line(line.text);
        if (shown < kShownHeadLines) {
            ++shown;
            show(line);
            return;
        }
        // Past the head, the tail keeps only the latest lines. Each line pushed out of it is
        // counted, and so is any error among them.
        tail.append(line);
        if (tail.size() > kShownTailLines) {
            ++left_out;
            if (isError(tail.takeFirst().level))
                ++left_out_errors;
        }
    });
    // The note goes between head and tail, so the log reads in output order: head, note, tail.
    if (left_out > 0)
        show({Document::ReportLevel::Normal, tr("%1 lines of the output of %2 are not shown, %3 of them errors.")
                                                     .arg(left_out)
                                                     .arg(call.name)
                                                     .arg(left_out_errors)});
    for (const Line& line : qAsConst(tail))
        show(line);
    // The checker's output is a step of its own.
    tellRepeats();

    QString failure;
    // Only a timeout or a failed start is a failure here. A crash or a nonzero exit is left to the
    // caller.
    if (outcome == CheckerRun::Outcome::TimedOut)
        failure = tr("%1 gave no answer within %2 seconds and was stopped. : %3")
                          .arg(call.name)
                          .arg(CheckerRun::timeLimitSeconds())
                          .arg(QDir::toNativeSeparators(call.path));
    else if (outcome == CheckerRun::Outcome::NotStarted)
        failure = call.start_failure.arg(checker.errorString());
    if (failure.isEmpty())
        return true;
    report(Document::ReportLevel::Error, failure);
    // The gathered output is dropped, so the log file holds only the failure.
    log = failure;
    message = failure;
    return false;
}

// ---- epubcheck ----

bool EpubMakerThread::checkEpubFormat(const QString& output_file, QString& message, const QString& shown_as)
{
    // An empty path skips the check without a warning. Either way the book counts as passed.
    if (!QFileInfo(epub_checker_path).isFile()) {
        // A check the user asked for and did not get is worth a word.
        if (!epub_checker_path.isEmpty())
            report(Document::ReportLevel::Warning, tr("epubcheck is not found; the book was not checked. : %1")
                                                           .arg(QDir::toNativeSeparators(epub_checker_path)));
        report(Document::ReportLevel::Normal, tr("Skip check"));
        return true;
    }

    // The summary proves the checker itself ran to its end. Its words follow
    // the system language ("メッセージ: 0 件の致命的エラー / ..."), so only its
    // shape is matched: a label, then four or five counts split by " / ".
    static const QRegularExpression summary(QStringLiteral("^[^/:]+:\\s*\\d+[^/]*(?: / \\d+[^/]*){3,4}$"));
    bool summary_seen = false;
    int error_count = 0;
    CheckerCall call;
    call.name = QStringLiteral("epubcheck");
    call.path = epub_checker_path;
    call.program = QStringLiteral("java");
    call.arguments = QStringList{QStringLiteral("-Xss1024k"), QStringLiteral("-jar"), epub_checker_path, output_file,
                                 QStringLiteral("--version")};
    call.line_end = QStringLiteral("\n");
    call.start_failure = QStringLiteral("epub check process error: %1");
    // The book's path is replaced by shown_as, so lines name the file as the user knows it. A line
    // counts by its first word after trimming. RSC-007 sets the message but does not change the
    // line's level.
    call.read_line = [&](QString& line) {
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
        if (isError(level))
            ++error_count;
        // The cheap " / " test spares the regular expression most lines.
        if (trimmed.contains(QLatin1String(" / ")) && summary.match(trimmed).hasMatch())
            summary_seen = true;
        return level;
    };

    CheckerRun checker;
    QString log;
    bool result = runChecker(checker, call, log, message);
    if (result) {
        // The header records the exit code and whether it crashed, for example "epub check 1(0)"
        // for exit code 1 without a crash.
        log.prepend(QStringLiteral("epub check %1(%2)").arg(checker.exitCode()).arg(checker.crashed() ? 1 : 0)
                    + call.line_end);
        // A missing summary fails even a run with no errors. Crash and exit code are looked at
        // only when no error line was counted.
        result = error_count == 0;
        QString failure;
        if (!summary_seen)
            failure = tr("The checker finished without its summary; the book was not checked.");
        // Its last lines may look like a pass; how it ended has the last word.
        else if (result && checker.crashed())
            failure = tr("The checker crashed; the check failed.");
        else if (result && checker.exitCode() != 0)
            failure = tr("The checker ended with exit code %1; the check failed.").arg(checker.exitCode());
        if (!failure.isEmpty()) {
            report(Document::ReportLevel::Error, failure);
            log += failure + QLatin1Char('\n');
            // A message set while reading, such as the RSC-007 one, is kept.
            if (message.isEmpty())
                message = failure;
            result = false;
        }
    }
    // The log is written even after a timeout or failed start, holding just that failure.
    writeLogFile(getTempFolder() + QStringLiteral("/epub_format_check.txt"), log);
    return result;
}

// ---- KindleGen ----

bool EpubMakerThread::convertMobi(const QString& output_file, QString& message)
{
    // No Kindle file was asked for, so there is nothing to do and it counts as success.
    if (!make_setting.is_gen_kindle_file)
        return true;
    if (kindle_gen_path.isEmpty()) {
        report(Document::ReportLevel::Warning, tr("No KindleGen program is set; no Kindle file was made."));
        return true;
    }
    if (!QFileInfo(kindle_gen_path).isFile()) {
        report(Document::ReportLevel::Warning, tr("KindleGen is not found; no Kindle file was made. : %1")
                                                       .arg(QDir::toNativeSeparators(kindle_gen_path)));
        return true;
    }

    // Only a system locale named exactly ja_JP gives "ja"; en_US or zh_CN both give "en".
    const QString locale = QLocale::system().name() == QLatin1String("ja_JP") ? QStringLiteral("ja")
                                                                             : QStringLiteral("en");
    CheckerCall call;
    call.name = QStringLiteral("KindleGen");
    call.path = kindle_gen_path;
    call.program = kindle_gen_path;
    call.arguments = QStringList{output_file, QStringLiteral("-locale"), locale};
    call.utf8 = true;
    // Windows builds end lines with CR CR LF, others with LF alone.
    call.line_end = QStringLiteral("\r\n");
    call.start_failure = QStringLiteral("convert kindle format process error: %1");
    // A line such as "Warning(x):W123: text" splits into "Warning(x)", "W123" and " text". Lines
    // with fewer than three pieces are plain output, and any text after a further colon is left
    // out of the message.
    call.read_line = [&](QString& line) {
        const QStringList pieces = line.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (pieces.size() < 3)
            return Document::ReportLevel::Normal;
        const QString code = pieces.at(1).trimmed();
        // These two codes, the W one included, fail as a missing cover.
        if (code == QLatin1String("E34002") || code == QLatin1String("W14016")) {
            message = tr("Cover page is required.");
            return Document::ReportLevel::Error;
        }
        if (code.startsWith(QLatin1Char('E'))) {
            // Each error line overwrites message, so the last one seen is kept.
            message = pieces.at(2).trimmed();
            return Document::ReportLevel::Error;
        }
        return Document::ReportLevel::Normal;
    };

    CheckerRun checker;
    QString log;
    bool result = runChecker(checker, call, log, message);
    if (result) {
        log.prepend(QStringLiteral("mobi convert %1").arg(checker.exitCode()) + call.line_end);
        // Only the exit code and a crash decide the result; error lines alone do not. On success
        // any message gathered from the lines is cleared.
        result = !checker.crashed() && checker.exitCode() == 0;
        if (result)
            message.clear();
    }
    writeLogFile(getTempFolder() + QStringLiteral("/mobi_convert.txt"), log);
    return result;
}

// If the file cannot be opened, no log is written and nothing is reported. Truncate drops the log
// of an earlier run.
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
