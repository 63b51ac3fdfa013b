#ifndef WINDOWFIT_H
#define WINDOWFIT_H

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSet>

class QWindow;

// Every window of the interface opens whole on the screen it opens on: the
// window with the frame its window manager adds (title bar, borders) within
// the screen's available area. A window that asks for more opens as large as
// the area allows, one that would cross an edge is moved in, and a minimum
// size the screen cannot hold is lowered to what it can; what no longer
// fits in the window scrolls there. Watching the whole application, this
// acts each time a window is shown, and once more when the window manager
// has framed it.
class WindowFit : public QObject
{
    Q_OBJECT

public:
    explicit WindowFit(QObject* parent = nullptr);

    // The geometry (without the frame) that keeps a window of `wanted`
    // geometry and its `frame` within `area`: `wanted` when that fits.
    static QRect fitted(const QRect& wanted, const QMargins& frame, const QRect& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void forget(QObject* window);

private:
    void fit(QWindow* window, bool place);

    // Shown windows that the window manager has not framed yet.
    QSet<QObject*> m_unframed;
    // The frame the last framed window got: a window not framed yet is
    // taken to get the same.
    QMargins m_lastFrame;
};

#endif
