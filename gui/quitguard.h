#ifndef QUITGUARD_H
#define QUITGUARD_H

#include <QObject>

// The system's quit (the platform's Quit, a quit sent to the program) goes
// the way the windows' own close buttons go, so that whatever they ask
// before work is thrown away is asked: first the windows over the main
// window (an editor's window, a file dialog, each asking about its own,
// and none of them left to keep the main window from its close), then the
// main window. While any window stays open, a question on screen among
// them, the quit does not happen; the answer decides. Watching the whole
// application, this acts on the quit before the application does.
class QuitGuard : public QObject
{
    Q_OBJECT

public:
    explicit QuitGuard(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether every window shown took its close.
    static bool closeWindows();
};

#endif // QUITGUARD_H
