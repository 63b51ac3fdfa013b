#include "completionpopupguard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QWidget>

CompletionPopupGuard::CompletionPopupGuard(QObject* parent)
    : QObject(parent)
{
}

bool CompletionPopupGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Hide || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    // The completers are the window's children, their pop-ups windows of
    // their own; a pop-up is told by the completer's model that it shows.
    QList<QAbstractItemModel*> models;
    for (const QCompleter* completer : window->findChildren<QCompleter*>())
        models << completer->completionModel();
    if (models.isEmpty())
        return false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* popup = qobject_cast<QAbstractItemView*>(top);
        if (popup && popup->isVisible() && models.contains(popup->model()))
            popup->hide();
    }
    return false;
}
