#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>

// Prints "<label> <wall-clock ns>" when a window is first exposed on screen, and, given a
// second label, that one once the event loop comes back after the expose (its first frame
// drawn).
class ExposeTrace : public QObject
{
public:
    ExposeTrace(QWindow *window, const char *label, const char *paintedLabel = nullptr)
        : QObject(window), m_label(label), m_paintedLabel(paintedLabel)
    {
        window->installEventFilter(this);
    }

    static void print(const char *label)
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%s %lld\n", label,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            print(m_label);
            if (const char *painted = m_paintedLabel)
                QTimer::singleShot(0, [painted] { print(painted); });
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    const char *m_label;
    const char *m_paintedLabel;
};
