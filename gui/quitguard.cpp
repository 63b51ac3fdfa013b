#include "quitguard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QWindow>

QuitGuard::QuitGuard(QObject* parent)
    : QObject(parent)
{
}

bool QuitGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
        return false;
    if (closeWindows())
        return false;
    event->ignore();
    return true;
}

bool QuitGuard::closeWindows()
{
    QList<QPointer<QWindow>> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        windows << window;
    // A window over another first: a modal one keeps the close button of
    // the window under it from acting, the close event sent here too.
    for (const bool over : {true, false}) {
        for (const QPointer<QWindow>& window : qAsConst(windows)) {
            if (!window || !window->isVisible() || (window->transientParent() != nullptr) != over)
                continue;
            QCloseEvent close;
            QCoreApplication::sendEvent(window, &close);
            if (!close.isAccepted())
                return false;
        }
    }
    return true;
}
