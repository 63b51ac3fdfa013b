#include "epub/checkerrun.h"

#include <QElapsedTimer>
#include <QProcess>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const int kTimeLimitSeconds = 30 * 60;

// The group of the checker running now, for the signal handler; 0: none.
std::atomic<pid_t> running_group{0};

// Started in a group of its own, and held before the checker starts until
// the parent has made the group known to the signal handler: a signal that
// comes in between ends the parent before it lets go, and the child then
// ends too, never starting a checker that nothing would stop.
class GroupProcess : public QProcess
{
public:
    GroupProcess()
    {
        if (::pipe2(hold, O_CLOEXEC) != 0)
            hold[0] = hold[1] = -1;
    }
    ~GroupProcess() override { closeHold(); }

    // In the parent, once the group is known.
    void letGo()
    {
        if (hold[1] >= 0) {
            const char go = 1;
            while (::write(hold[1], &go, 1) < 0 && errno == EINTR) {
            }
        }
        closeHold();
    }

protected:
    // In the child, before the checker is started.
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        if (hold[0] < 0)
            return;
        ::close(hold[1]);
        char go = 0;
        ssize_t read;
        while ((read = ::read(hold[0], &go, 1)) < 0 && errno == EINTR) {
        }
        if (read != 1)
            ::_exit(127);
    }

private:
    void closeHold()
    {
        for (int& fd : hold) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

    int hold[2];
};

void stopGroup(pid_t group)
{
    if (group > 0)
        ::kill(-group, SIGKILL);
}

// Cuts output into lines as it comes; a line is held to maxLineBytes.
class LineSplitter
{
public:
    explicit LineSplitter(const std::function<void(const QByteArray&)>& on_line)
        : on_line(on_line)
    {
    }

    void feed(const QByteArray& bytes)
    {
        int start = 0;
        while (start < bytes.size()) {
            const int end = bytes.indexOf('\n', start);
            append(bytes.constData() + start, (end < 0 ? bytes.size() : end) - start);
            if (end < 0)
                return;
            finishLine();
            start = end + 1;
        }
    }

    void finishLine()
    {
        if (cut)
            line += "...";
        while (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            on_line(line);
        line.clear();
        cut = false;
    }

private:
    void append(const char* data, int size)
    {
        if (cut)
            return;
        const int room = CheckerRun::maxLineBytes - line.size();
        cut = size > room;
        line.append(data, cut ? room : size);
    }

    const std::function<void(const QByteArray&)>& on_line;
    QByteArray line;
    bool cut = false;
};

}

int CheckerRun::timeLimitSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TAVU_CHECKER_TIME_LIMIT", &ok);
    return ok && seconds > 0 && seconds <= kTimeLimitSeconds ? seconds : kTimeLimitSeconds;
}

CheckerRun::Outcome CheckerRun::run(const QString& program, const QStringList& arguments,
                                    const std::function<void(const QByteArray& line)>& on_line)
{
    GroupProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments, QIODevice::ReadWrite);
    const pid_t group = pid_t(process.processId());
    if (group > 0) {
        // Set on both sides of the fork: whichever runs first, the group
        // is there before anything is stopped.
        ::setpgid(group, group);
        running_group.store(group);
    }
    process.letGo();

    const qint64 bound = qint64(timeLimitSeconds()) * 1000;
    LineSplitter lines(on_line);
    Outcome outcome = Outcome::Finished;
    for (;;) {
        const bool ended = process.state() == QProcess::NotRunning;
        lines.feed(process.readAll());
        if (ended)
            break;
        qint64 left = bound - clock.elapsed();
        if (left <= 0) {
            outcome = Outcome::TimedOut;
            break;
        }
        // Read as it comes, so that what it prints is never held whole.
        // A checker that closed its output but goes on is waited for.
        if (!process.waitForReadyRead(int(qMin<qint64>(left, INT_MAX)))
                && process.state() != QProcess::NotRunning) {
            left = bound - clock.elapsed();
            if (left > 0)
                process.waitForFinished(int(qMin<qint64>(left, INT_MAX)));
        }
    }
    lines.finishLine();

    // Whatever the checker left running goes with it.
    stopGroup(group);
    if (outcome == Outcome::TimedOut) {
        process.kill();
        process.waitForFinished(-1);
    }
    running_group.store(0);

    if (outcome == Outcome::Finished && process.error() == QProcess::FailedToStart)
        outcome = Outcome::NotStarted;
    exit_code = process.exitCode();
    crash = process.exitStatus() == QProcess::CrashExit;
    error_string = process.errorString();
    return outcome;
}

void CheckerRun::stopOnSignal() noexcept
{
    stopGroup(running_group.load());
}
