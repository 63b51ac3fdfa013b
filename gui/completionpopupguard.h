#ifndef COMPLETIONPOPUPGUARD_H
#define COMPLETIONPOPUPGUARD_H

#include <QObject>

// The name completion of a file dialog (Qt's own, behind the platform file
// dialogs) is a window of its own: Enter on a typed path closes the dialog
// but not that pop-up, which then takes the next click. Watching the whole
// application, this closes the completion pop-ups of every window that goes.
class CompletionPopupGuard : public QObject
{
    Q_OBJECT

public:
    explicit CompletionPopupGuard(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

#endif
