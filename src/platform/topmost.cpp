#include "topmost.h"

#include <QMdiSubWindow>
#include <QWidget>

namespace Topmost {

void apply(QWidget *window)
{
    if (!window)
        return;
    if (window->isWindow()) {
        if (window->windowFlags() & Qt::WindowStaysOnTopHint)
            return;
        // Changing the flags hides the window; show it again if it was shown.
        const bool wasVisible = window->isVisible();
        window->setWindowFlags(window->windowFlags() | Qt::WindowStaysOnTopHint);
        if (wasVisible)
            window->show();
        return;
    }
    // A child window stays inside its frame: it only comes to the front of its siblings.
    for (QWidget *w = window; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->raise();
            return;
        }
        if (w->isWindow())
            break;
    }
    window->raise();
}

} // namespace Topmost
