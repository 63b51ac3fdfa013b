#ifndef CHECKERRUN_H
#define CHECKERRUN_H

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of an outside checker (epubcheck through java, KindleGen). It runs
// in a process group of its own, so that the checker and everything it
// starts end with it: at the time bound, once the checker has finished, and
// on a signal that ends the program (stopOnSignal). Its output, both
// channels, is read as it comes, line by line, and never held whole.
class CheckerRun
{
public:
    enum class Outcome {
        Finished,    // it ran to its end (exitCode, crashed)
        NotStarted,  // it could not be started (errorString)
        TimedOut,    // it outlasted the time bound and was stopped
    };

    // A line longer than this many bytes is cut to its start, and "..." marks the cut.
    static constexpr int maxLineBytes = 4096;
    // A generous bound, for epubcheck takes minutes over a large book, but
    // a checker that never returns must not hold a run (and a script
    // waiting on it) for ever: 30 minutes. TAVU_CHECKER_TIME_LIMIT, in
    // seconds, shortens it for the tests.
    static int timeLimitSeconds();

    // Runs program with the arguments until it ends or outlasts the bound.
    // Every line it prints that is not empty goes to on_line as it comes,
    // without its line end ("\n", and any "\r" before it).
    Outcome run(const QString& program, const QStringList& arguments,
                const std::function<void(const QByteArray& line)>& on_line);

    int exitCode() const { return exit_code; }
    bool crashed() const { return crash; }
    QString errorString() const { return error_string; }

    // Ends the group of the checker running now, if there is one. Only
    // async-signal-safe calls: for a signal handler.
    static void stopOnSignal() noexcept;

private:
    int exit_code = 0;
    bool crash = false;
    QString error_string;
};

#endif // CHECKERRUN_H
