#include "completionpopupguard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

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
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->selectAll();
        }
        break;
    case QEvent::KeyPress: {
        // Enter in a file dialog, or in its completion pop-up: looked at once
        // the dialog has done with it (it may have opened the typed folder).
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QWidget* window = widget->window();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
                && (qobject_cast<const QFileDialog*>(window) || qobject_cast<const QAbstractItemView*>(window)))
            QTimer::singleShot(0, this, &CompletionPopupGuard::enterTaken);
        break;
    }
    default:
        break;
    }
    return false;
}

void CompletionPopupGuard::enterTaken()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QFileDialog*>(top) && top->isVisible())
            hideCompletions(top);
    }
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
