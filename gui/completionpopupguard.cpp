#include "completionpopupguard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// On a save dialog's name field: the suffix of the name it offered, while
// what is typed goes before it.
const char* const kOfferedSuffix = "tavuOfferedSuffix";
const char* const kEditsWatched = "tavuEditsWatched";

}

CompletionPopupGuard::CompletionPopupGuard(QObject* parent)
    : QObject(parent)
{
}

bool CompletionPopupGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Hide:
        if (widget->isWindow())
            hideCompletions(widget);
        break;
    case QEvent::Show:
        if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
            if (dialog->acceptMode() == QFileDialog::AcceptSave) {
                // Once the caller has given the name, which it may do just after showing.
                QPointer<QFileDialog> shown(dialog);
                QTimer::singleShot(0, dialog, [shown] {
                    if (shown)
                        offerName(shown);
                });
            } else {
                forgetChoice(dialog);
            }
        }
        break;
    case QEvent::KeyPress: {
        // Enter in a file dialog, or in its completion pop-up: looked at once
        // the dialog has done with it (it may have opened the typed folder).
        // The key passes from the field up to the dialog: taken once.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QWidget* window = widget->window();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_foldersAtEnter.isEmpty()
                && (qobject_cast<const QFileDialog*>(window) || qobject_cast<const QAbstractItemView*>(window))) {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(top);
                if (dialog && dialog->isVisible())
                    m_foldersAtEnter.append({dialog, dialog->directory().absolutePath()});
            }
            QTimer::singleShot(0, this, &CompletionPopupGuard::enterTaken);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void CompletionPopupGuard::enterTaken()
{
    const auto folders = std::exchange(m_foldersAtEnter, {});
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QFileDialog*>(top) && top->isVisible())
            hideCompletions(top);
    }
    // A dialog still open after Enter on a typed folder has opened it: the
    // folder's path is no part of the name typed next. The folder it showed
    // already is opened without a change of folder, its path left in the
    // field, which the name typed next would be added to.
    for (const auto& entry : folders) {
        const QFileDialog* dialog = entry.first;
        if (!dialog || !dialog->isVisible())
            continue;
        QLineEdit* name = nameField(dialog);
        if (!name)
            continue;
        if (dialog->directory().absolutePath() != entry.second || namesShownFolder(dialog, entry.second, name->text())) {
            name->clear();
            name->setProperty(kOfferedSuffix, QVariant());
        }
    }
}

bool CompletionPopupGuard::namesShownFolder(const QFileDialog* dialog, const QString& folderAtEnter, const QString& typed)
{
    if (typed.isEmpty())
        return false;
    // Typed relative to the folder shown when Enter was pressed.
    const QFileInfo named(QDir(folderAtEnter), typed);
    if (!named.isDir())
        return false;
    const QString shown = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
    return !shown.isEmpty() && named.canonicalFilePath() == shown;
}

QLineEdit* CompletionPopupGuard::nameField(const QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void CompletionPopupGuard::hideCompletions(const QWidget* window)
{
    // The completers are the window's children, their pop-ups windows of
    // their own; a pop-up is told by the completer's model that it shows.
    QList<QAbstractItemModel*> models;
    for (const QCompleter* completer : window->findChildren<QCompleter*>())
        models << completer->completionModel();
    if (models.isEmpty())
        return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* popup = qobject_cast<QAbstractItemView*>(top);
        if (popup && popup->isVisible() && models.contains(popup->model()))
            popup->hide();
    }
}

void CompletionPopupGuard::forgetChoice(QFileDialog* dialog)
{
    // The dialog is one widget kept for every opening: what was chosen in it
    // last time would be taken again by Enter. The field is emptied unseen
    // by the dialog, which would choose in its list what the field names.
    if (QLineEdit* field = nameField(dialog)) {
        const QSignalBlocker unseen(field);
        field->clear();
    }
    for (const char* name : {"listView", "treeView"}) {
        auto* files = dialog->findChild<QAbstractItemView*>(QLatin1String(name));
        if (files && files->selectionModel())
            files->selectionModel()->clear();
    }
}

void CompletionPopupGuard::offerName(QFileDialog* dialog)
{
    QLineEdit* field = nameField(dialog);
    if (!field || !dialog->isVisible())
        return;
    const QString name = field->text();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        field->setSelection(0, dot);
        field->setProperty(kOfferedSuffix, name.mid(dot));
    } else {
        field->selectAll();
        field->setProperty(kOfferedSuffix, QVariant());
    }
    if (!field->property(kEditsWatched).toBool()) {
        field->setProperty(kEditsWatched, true);
        connect(field, &QLineEdit::textEdited, field, [field] { dropOfferedSuffix(field); });
    }
}

void CompletionPopupGuard::dropOfferedSuffix(QLineEdit* field)
{
    const QString suffix = field->property(kOfferedSuffix).toString();
    if (suffix.isEmpty())
        return;
    const QString text = field->text();
    if (!text.endsWith(suffix)) {
        field->setProperty(kOfferedSuffix, QVariant());
        return;
    }
    // A folder's path typed over the offered name: the suffix would make it
    // a file's.
    const int typedEnd = text.size() - suffix.size();
    const QString typed = text.left(typedEnd);
    if (field->cursorPosition() != typedEnd
            || !(typed.contains(QLatin1Char('/')) || typed.contains(QDir::separator())))
        return;
    field->setText(typed);
    field->setProperty(kOfferedSuffix, QVariant());
}
