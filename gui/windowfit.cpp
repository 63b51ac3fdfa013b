#include "windowfit.h"

#include <QEvent>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

WindowFit::WindowFit(QObject* parent)
    : QObject(parent)
{
}

QRect WindowFit::fitted(const QRect& wanted, const QMargins& frame, const QRect& area)
{
    const QRect room = area.marginsRemoved(frame);
    const QSize size = wanted.size().boundedTo(room.size());
    // In from the edges it crossed; the left and top edges win, where the
    // title bar and its buttons are.
    const int x = std::max(std::min(wanted.x(), room.right() + 1 - size.width()), room.left());
    const int y = std::max(std::min(wanted.y(), room.bottom() + 1 - size.height()), room.top());
    return QRect(QPoint(x, y), size);
}

bool WindowFit::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Expose && type != QEvent::Hide)
        return false;
    // The interface's own windows; Qt's dialogs and pop-ups place themselves.
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window || !window->isTopLevel() || (window->type() != Qt::Window && window->type() != Qt::Dialog))
        return false;
    if (type == QEvent::Hide) {
        m_unframed.remove(window);
    } else if (type == QEvent::Show) {
        // Not placed yet (the system places a window that names no place):
        // only its size, by the frame it is likely to get.
        m_unframed.insert(window);
        connect(window, &QObject::destroyed, this, &WindowFit::forget, Qt::UniqueConnection);
        fit(window, false);
    } else if (window->isExposed() && m_unframed.remove(window)) {
        fit(window, true);
    }
    return false;
}

void WindowFit::forget(QObject* window)
{
    m_unframed.remove(window);
}

void WindowFit::fit(QWindow* window, bool place)
{
    QScreen* screen = window->screen();
    if (!screen || (window->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    QMargins frame = window->frameMargins();
    if (frame.isNull())
        frame = m_lastFrame;
    else
        m_lastFrame = frame;
    const QRect area = screen->availableGeometry();
    const QSize room = area.marginsRemoved(frame).size();
    const QSize minimum = window->minimumSize();
    if (minimum.width() > room.width() || minimum.height() > room.height())
        window->setMinimumSize(minimum.boundedTo(room));
    const QRect now = window->geometry();
    const QRect target = fitted(now, frame, area);
    if (!place) {
        if (target.size() != now.size())
            window->resize(target.size());
    } else if (target != now) {
        window->setGeometry(target);
    }
}
