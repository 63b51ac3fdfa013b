#ifndef COMPLETIONPOPUPGUARD_H
#define COMPLETIONPOPUPGUARD_H

#include <QObject>

class QWidget;

// What a typed path leaves behind in Qt's own file dialogs (behind the
// platform file dialogs). The name completion is a window of its own: Enter
// on a typed path closes the dialog, or opens the typed folder in it, but not
// that pop-up, which then takes the next click. Watching the whole
// application, this closes the completion pop-ups of a file dialog that goes
// or has taken Enter, and a dialog shown again offers the text left in its
// name field selected, so that what is typed replaces it.
class CompletionPopupGuard : public QObject
{
    Q_OBJECT

public:
    explicit CompletionPopupGuard(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void enterTaken();

private:
    static void hideCompletions(const QWidget* window);
};

#endif
