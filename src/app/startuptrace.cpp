/*
 * Prints named moments to standard output when tracing is on, and runs an action once a widget's
 * window is exposed.
 */
#include "startuptrace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace {

bool tracing()
{
    // Read once, at the first call; a variable set to nothing also counts.
    static const bool on = qEnvironmentVariableIsSet("PELLISTO_TRACE_STARTUP");
    return on;
}

class ExposeWatcher : public QObject
{
public:
    ExposeWatcher(QWindow *window, std::function<void()> action)
        : QObject(window), m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Expose also arrives when a window stops being exposed.
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Held locally, the action outlives this watcher should it destroy the window.
            auto action = std::move(m_action);
            deleteLater();
            action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

namespace StartupTrace {

void mark(const char *name)
{
    if (!tracing())
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("%s %lld\n", name,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    // Without this, a piped line could stay in the buffer.
    std::fflush(stdout);
}

void whenExposed(QWidget *window, std::function<void()> action)
{
    QWindow *handle = window->windowHandle();
    if (!handle || handle->isExposed()) {
        action();
        return;
    }
    // The window owns the watcher: if it goes unexposed, the action never runs.
    new ExposeWatcher(handle, std::move(action));
}

} // namespace StartupTrace
