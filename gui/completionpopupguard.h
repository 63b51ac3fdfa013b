#ifndef COMPLETIONPOPUPGUARD_H
#define COMPLETIONPOPUPGUARD_H

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QFileDialog;
class QLineEdit;
class QWidget;

// What a typed path leaves behind in Qt's own file dialogs (behind the
// platform file dialogs), and what the name field offers. The name
// completion is a window of its own: Enter on a typed path closes the
// dialog, or opens the typed folder in it, but not that pop-up, which then
// takes the next click. Watching the whole application, this closes the
// completion pop-ups of a file dialog that goes or has taken Enter, and
// empties the name field of a dialog in which Enter opened a typed folder,
// the one it showed already too, so that the name typed next is not added
// to the folder's path. An open
// dialog shows no name and no file chosen the last time; a save dialog
// offers its name with the base selected, so that what is typed replaces the
// base and keeps the suffix, and the suffix goes once a path is typed
// instead of a name.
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
    static QLineEdit* nameField(const QFileDialog* dialog);
    static void hideCompletions(const QWidget* window);
    // Whether `typed`, as the name field holds it, names the folder the
    // dialog shows.
    static bool namesShownFolder(const QFileDialog* dialog, const QString& folderAtEnter, const QString& typed);
    static void forgetChoice(QFileDialog* dialog);
    static void offerName(QFileDialog* dialog);
    static void dropOfferedSuffix(QLineEdit* field);

    // The folder each file dialog on the screen showed when Enter was pressed.
    QList<QPair<QPointer<QFileDialog>, QString>> m_foldersAtEnter;
};

#endif
